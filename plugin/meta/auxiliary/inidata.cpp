/*
 * Looks up entries and sections in a container by walking its children from last to first, so the
 * first hit is the one that overrides the others. The text lookups build on findEntry and report a
 * missing key apart from an empty text.
 */
#include "plugin/meta/auxiliary/inidata.h"

mzComStringC mIniEntryC::getText(bool& ok) const {
    int32_t found = 0;
    const mzComStringC text = metaObjStrC(getChild("TEXT"), 0).getValue(found);
    ok = found != 0;
    return text;
}

mIniEntryC mIniContainerC::findEntry(const mzComStringC& key) const {
    for (int32_t i = countEntries() - 1; i >= 0; --i) {
        const mIniEntryC entry = entryAt(i);
        if (entry.getKey().compare(key, 0) == 0) return entry;
    }
    return mIniEntryC();
}

mIniSectionC mIniContainerC::findSection(const mzComStringC& name) const {
    for (int32_t i = countSections() - 1; i >= 0; --i) {
        const mIniSectionC section = sectionAt(i);
        if (section.getSectionName().compare(name, 0) == 0) return section;
    }
    return mIniSectionC();
}

mzComStringC mIniContainerC::getText(const mzComStringC& key, bool& ok) const {
    const mIniEntryC entry = findEntry(key);
    ok = entry.isEntry();
    if (!ok) return mzComStringC();
    bool hasText = false;
    // hasText is dropped on purpose: ok tells only whether the entry exists, so an entry without
    // text gives an empty text and not the default.
    return entry.getText(hasText);
}

mzComStringC mIniContainerC::getText(const mzComStringC& key, const mzComStringC& defaultText) const {
    bool ok = false;
    const mzComStringC text = getText(key, ok);
    return ok ? text : defaultText;
}
