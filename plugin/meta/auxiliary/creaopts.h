// Document creation options: the "CREAOPTS" member of a neutral model document (and of a piping
// connection point) holds the named settings with which the catalog asks the CAD side to build it,
// and a map from attribute-map keys to lists of extended attributes for the created part. Setting
// keys are stored upper-cased, so a name given in any case addresses one setting.
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/metaread/metadict.h"
#include "plugin/meta/auxiliary/extattr.h"

class mDocumentCreationOptionSettingC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mDocumentCreationOptionSettingC, metaObjectC)
    static mzComStringC tag() { return mzComStringC("CREAOPTSET"); }
    // A view on a new detached "CREAOPTSET" node; owned says whether the view releases it.
    static mDocumentCreationOptionSettingC createDetached(int32_t owned);
    // The node exists, is a name token and is named "CREAOPTSET".
    static bool isSetting(metaTreePtrT node);
    static bool isSetting(const metaObjectVirtualDataBaseC& view) { return isSetting(view.getNode()); }

    metaObjStrC getKeyMember() const { return metaObjStrC(getChild("KEY"), 0); }
    mzComStringC getKey() const { return getKeyMember().getValue(); }
    // Writes the upper-case form of the text.
    void setKey(const mzComStringC& key) const;

    // "VAL" as text, empty when absent.
    mzComStringC getValue() const;
    // The value, or the default when "VAL" is empty. Only the empty text counts as empty: blanks or
    // text that is no number convert (to 0 for the number forms), never to the default.
    mzComStringC getStringValue(const mzComStringC& defaultValue) const;
    int32_t getIntValue(int32_t defaultValue) const;
    double getDoubleValue(double defaultValue) const;
    void setValue(const mzComStringC& value) const;
    void setValue(const char* value) const;
};

class mDocumentCreationOptionSettingsC
    : public metaObjKeyContainerTemplateC<mDocumentCreationOptionSettingC> {
public:
    using baseT = metaObjKeyContainerTemplateC<mDocumentCreationOptionSettingC>;
    META_VIEW_CONSTRUCTORS(mDocumentCreationOptionSettingsC, baseT)
    static mzComStringC tag() { return mzComStringC("CREAOPTSETS"); }

    // The setting whose "KEY" is the name's upper-case form; with create set, a new one is appended
    // when there is none. Without it the view has no node and its getters give their defaults.
    mDocumentCreationOptionSettingC getSetting(const mzComStringC& name, int32_t create) const;
    // The keys that begin with the upper-cased prefix, in child order (duplicates kept).
    pageMemC<mzComStringC> getKeysWithPrefix(const mzComStringC& prefix) const;
    // A new, empty "CREAOPTSET" after the existing children.
    mDocumentCreationOptionSettingC add() const;
};

class mDocumentCreationOptionAttrMapKeyC : public metaObjStrC {
public:
    META_VIEW_CONSTRUCTORS(mDocumentCreationOptionAttrMapKeyC, metaObjStrC)
    static mzComStringC tag() { return mzComStringC("CREAOPTATTRMAPKEY"); }
};

using mDocumentCreationOptionAttrMapPairC =
    metaObjDictPairTemplateC<mDocumentCreationOptionAttrMapKeyC, mExtAttrListC>;

class mDocumentCreationOptionAttrMapC
    : public metaObjDictTemplateC<mDocumentCreationOptionAttrMapKeyC, mExtAttrListC> {
public:
    using dictT = metaObjDictTemplateC<mDocumentCreationOptionAttrMapKeyC, mExtAttrListC>;
    META_VIEW_CONSTRUCTORS(mDocumentCreationOptionAttrMapC, dictT)
    static mzComStringC tag() { return mzComStringC("CREAOPTATTRMAP"); }
    // The index-th "PAIR" child (no node when there is none).
    mDocumentCreationOptionAttrMapPairC pairAt(int32_t index) const { return element(index); }
};

class mDocumentCreationOptionsC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mDocumentCreationOptionsC, metaObjectC)
    static mzComStringC tag() { return mzComStringC("CREAOPTS"); }

    mDocumentCreationOptionSettingsC getSettings() const;
    mDocumentCreationOptionSettingC getSetting(const mzComStringC& name, int32_t create) const;
    mDocumentCreationOptionAttrMapC getAttrMap() const;
    // The attribute list of the map's first pair, whatever its key; empty without a pair.
    mExtAttrListC getAttributeList() const;
};
