// The document classification: classification systems ("DOCCLASSIFYINFO") with their class
// memberships ("DOCCLASSIFYIDINFO"), each with its variables ("DOCCLASSIFYVARINFO") and the parent
// classes it also counts for. Nothing here is registered; every comparison is case-sensitive.
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/metaread/metacontainers.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"

class mDocClassifyVarInfoC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mDocClassifyVarInfoC, metaObjectC)
    static mzComStringC tag() { return mzComStringC("DOCCLASSIFYVARINFO"); }
    static mzComStringC keyVarId() { return mzComStringC("VARID"); }
    static mzComStringC keyVarName() { return mzComStringC("VARNAME"); }
    // A view on a new detached node, owning it when owned is set.
    static mDocClassifyVarInfoC createDetached(int32_t owned);
    static bool isVarInfo(metaTreePtrT node);
    static bool isVarInfo(const metaObjectVirtualDataBaseC& view) { return isVarInfo(view.getNode()); }

    mzComStringC getVarId() const;
    mzComStringC getVarName() const;
    mzComStringC getValue() const;
    mzComStringC getUnit() const;
    void setVarId(const mzComStringC& text) const;
    void setVarName(const mzComStringC& text) const;
    void setValue(const mzComStringC& text) const;
    void setUnit(const mzComStringC& text) const;
};

class mDocClassifyVarListC : public metaObjKeyContainerTemplateC<mDocClassifyVarInfoC> {
public:
    META_VIEW_CONSTRUCTORS(mDocClassifyVarListC, metaObjKeyContainerTemplateC<mDocClassifyVarInfoC>)
    static mzComStringC tag() { return mzComStringC("DOCCLASSIFYVARLIST"); }
    mDocClassifyVarInfoC addVarInfo() const;
    // The first variable whose child key holds exactly the value; no node when none.
    mDocClassifyVarInfoC findVarInfo(const mzComStringC& key, const mzComStringC& value) const;
};

class mDocClassifyIdInfoParentListC : public metaObjListStrContainerC {
public:
    META_VIEW_CONSTRUCTORS(mDocClassifyIdInfoParentListC, metaObjListStrContainerC)
    static mzComStringC tag() { return mzComStringC("DOCCLASSPARENTLST"); }
};

class mDocClassifyIdInfoC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mDocClassifyIdInfoC, metaObjectC)
    static mzComStringC tag() { return mzComStringC("DOCCLASSIFYIDINFO"); }
    mDocClassifyVarListC getVarList() const {
        return mDocClassifyVarListC(getChild("DOCCLASSIFYVARLIST"), 0);
    }
    mDocClassifyIdInfoParentListC getParentList() const {
        return mDocClassifyIdInfoParentListC(getChild("DOCCLASSPARENTLST"), 0);
    }
    mzComStringC getClassId() const;
    mzComStringC getInstId() const;
    void setClassId(const mzComStringC& text) const;
    void setInstId(const mzComStringC& text) const;
    // CLASSID is the class, or the parent list names it.
    bool matchesClass(const mzComStringC& classId) const;
    // The node exists and is a membership.
    bool isIdInfo() const;
};

class mDocClassifyIdListC : public metaObjKeyContainerTemplateC<mDocClassifyIdInfoC> {
public:
    META_VIEW_CONSTRUCTORS(mDocClassifyIdListC, metaObjKeyContainerTemplateC<mDocClassifyIdInfoC>)
    static mzComStringC tag() { return mzComStringC("DOCCLASSIFYIDLIST"); }
    int32_t getIdInfoCount() const { return getNode() ? elementCount() : 0; }
    mDocClassifyIdInfoC getIdInfo(int32_t i) const { return element(i); }
    mDocClassifyIdInfoC addIdInfo() const;
};

class mDocClassifyInfoC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mDocClassifyInfoC, metaObjectC)
    static mzComStringC tag() { return mzComStringC("DOCCLASSIFYINFO"); }
    mDocClassifyIdListC getIdList() const { return mDocClassifyIdListC(getChild("DOCCLASSIFYIDLIST"), 0); }
};

class mDocClassifyListC : public metaObjKeyContainerTemplateC<mDocClassifyInfoC> {
public:
    META_VIEW_CONSTRUCTORS(mDocClassifyListC, metaObjKeyContainerTemplateC<mDocClassifyInfoC>)
    static mzComStringC tag() { return mzComStringC("DOCCLASSIFYLIST"); }
    // A view on a new detached "DOCCLASSIFYLIST" node, owning it when owned is set.
    static mDocClassifyListC createDetached(int32_t owned);
    // The list of a CLASSIFICATIONINFO member, which documents hold either way: as its children (a
    // view on the member itself, not owned), or as a string holding the list's text form (an owned
    // view on the parsed list; a text that does not parse gives an owned empty list).
    static mDocClassifyListC fromClassificationInfo(metaTreePtrT member);

    int32_t getInfoCount() const { return getNode() ? elementCount() : 0; }
    mDocClassifyInfoC getInfo(int32_t i) const { return element(i); }
    mDocClassifyInfoC addInfo() const;
    // The first system whose NAME equals the name; no node when none.
    mDocClassifyInfoC findByName(const mzComStringC& name) const;
};

// The memberships of the class (directly or through a parent), in list order.
pageMemC<mDocClassifyIdInfoC> collectDocClassifyIdInfos(const mDocClassifyInfoC& info,
                                                        const mzComStringC& classId);
// Membership index of those; no node outside them.
mDocClassifyIdInfoC getDocClassifyIdInfo(const mDocClassifyInfoC& info, const mzComStringC& classId,
                                         int32_t index);
// The first membership of the class whose variable found by key has the expected VALUE.
mDocClassifyIdInfoC findDocClassifyIdInfoByVariable(const mDocClassifyInfoC& info,
                                                    const mzComStringC& classId, const mzComStringC& key,
                                                    const mzComStringC& keyValue,
                                                    const mzComStringC& expected);
// The VALUE of the owner's variable found by key (VARNAME, VARID); the default when none, "" when
// it has no VALUE.
mzComStringC getDocClassifyVarValueByKey(const mDocClassifyIdInfoC& owner, const mzComStringC& key,
                                         const mzComStringC& keyValue, const mzComStringC& defaultValue);
mzComStringC getDocClassifyVarValue(const mDocClassifyIdInfoC& owner, const mzComStringC& name,
                                    const mzComStringC& defaultValue);
mzComStringC getDocClassifyVarValueById(const mDocClassifyIdInfoC& owner, const mzComStringC& id,
                                        const mzComStringC& defaultValue);
mDocClassifyVarInfoC findDocClassifyVarInfoByName(const mDocClassifyIdInfoC& owner, const mzComStringC& name);
