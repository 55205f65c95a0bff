// Ini data held in a neutral model document: "SECTION" nodes with a "NAME" and "ENTRY" nodes with a
// "KEY" and a "TEXT". Keys and section names compare ignoring case, and the last match in child order
// wins, as in an ini file where a later line overrides an earlier one.
#pragma once

#include "plugin/TviaMetaApi/metaread/metavalues.h"

class mIniBaseC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mIniBaseC, metaObjectC)
};

class mIniEntryC : public mIniBaseC {
public:
    META_VIEW_CONSTRUCTORS(mIniEntryC, mIniBaseC)
    static mzComStringC tag() { return mzComStringC("ENTRY"); }
    mzComStringC getKey() const { return metaObjStrC(getChild("KEY"), 0).getValue(); }
    // "TEXT" as a string: empty with ok 0 when it holds none (reading creates the member).
    mzComStringC getText(bool& ok) const;
    bool isEntry() const { return isNamed("ENTRY") != 0; }
};

class mIniSectionC : public mIniBaseC {
public:
    META_VIEW_CONSTRUCTORS(mIniSectionC, mIniBaseC)
    static mzComStringC tag() { return mzComStringC("SECTION"); }
    mzComStringC getSectionName() const { return getNameValue(); }
};

// A node whose children are sections and entries (the ini node, or one section).
class mIniContainerC : public metaObjListContainerC {
public:
    META_VIEW_CONSTRUCTORS(mIniContainerC, metaObjListContainerC)

    int32_t countEntries() const { return count("ENTRY"); }
    int32_t countSections() const { return count("SECTION"); }
    mIniEntryC entryAt(int32_t index) const { return mIniEntryC(at(index, "ENTRY"), 0); }
    mIniSectionC sectionAt(int32_t index) const { return mIniSectionC(at(index, "SECTION"), 0); }
    // The last entry (section) whose key (name) equals the text ignoring case; no node when none.
    mIniEntryC findEntry(const mzComStringC& key) const;
    mIniSectionC findSection(const mzComStringC& name) const;
    // The found entry's text with ok 1; an empty text with ok 0 when no entry has the key.
    mzComStringC getText(const mzComStringC& key, bool& ok) const;
    // The same with a default for a missing entry; a found entry with an empty text gives that text.
    mzComStringC getText(const mzComStringC& key, const mzComStringC& defaultText) const;
};
