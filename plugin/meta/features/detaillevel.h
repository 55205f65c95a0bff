// The detail levels of a part (PARTLOD): named subsets of the part, each with a list of the features
// it leaves out. The lists name features, so renames and replacements bring them up to date.
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/meta/m3d/geombase.h"

class m3dPartDetailLevelExcludeFeatureListC : public metaObjListStrContainerC {
public:
    META_VIEW_CONSTRUCTORS(m3dPartDetailLevelExcludeFeatureListC, metaObjListStrContainerC)
    static mzComStringC tag() { return mzComStringC("PARTLODEXCFEATLST"); }
};

class m3dPartDetailLevelEntryC : public m3dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m3dPartDetailLevelEntryC, m3dBaseObjC)
    static mzComStringC tag() { return mzComStringC("PARTLODENT"); }
    m3dPartDetailLevelExcludeFeatureListC getExcludeFeatureList() const {
        return m3dPartDetailLevelExcludeFeatureListC(getChild("PARTLODEXCFEATLST"), 0);
    }
};

class m3dPartDetailLevelEntriesC : public metaObjKeyContainerTemplateC<m3dPartDetailLevelEntryC> {
public:
    META_VIEW_CONSTRUCTORS(m3dPartDetailLevelEntriesC, metaObjKeyContainerTemplateC<m3dPartDetailLevelEntryC>)
    static mzComStringC tag() { return mzComStringC("PARTLODENTS"); }
    int32_t count() const { return elementCount(); }
    m3dPartDetailLevelEntryC getEntry(int32_t index) const { return element(index); }
    // Every PARTLODENT is unlinked and released.
    void removeAll() const;
};

class m3dPartDetailLevelC : public m3dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m3dPartDetailLevelC, m3dBaseObjC)
    static mzComStringC tag() { return mzComStringC("PARTLOD"); }

    // PARTLODENTS (created when missing).
    m3dPartDetailLevelEntriesC getEntries() const {
        return m3dPartDetailLevelEntriesC(getChild("PARTLODENTS"), 0);
    }
    // The first entry whose NAME (created when missing) is the level name, case-sensitively; a view
    // without node when none is.
    m3dPartDetailLevelEntryC findEntry(const mzComStringC& levelName) const;
    // The NAME of every entry, in order.
    pageMemC<mzComStringC> getEntryNames() const;
    // 1 when an entry of that name (any of them, not only the first) lists the feature.
    int32_t isFeatureExcluded(const mzComStringC& levelName, const mzComStringC& featureName) const;
    // In every entry, the last occurrence of old is replaced by the names in their order (an empty
    // list removes it).
    void replaceExcludedFeature(const mzComStringC& oldName, const pageMemC<mzComStringC>& names) const;
    // Several renames at once, each old name mapped to its new one: every entry's list is read and
    // written once, and each rename applies to the list as it was (a name given by one rename is not
    // renamed again by another).
    void renameExcludedFeatures(const pageMemC<mzComStringC>& oldNames,
                                const pageMemC<mzComStringC>& newNames) const;
};
