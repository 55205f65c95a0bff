// Bringing the detail levels' exclusion lists up to date after renames and replacements.
#include "plugin/meta/features/detaillevel.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Copies the stored texts out in list order, so that callers can search, erase and insert by
// index. The list itself keeps its old content until WriteList stores the edited copy.
std::vector<std::u16string> ReadList(const m3dPartDetailLevelExcludeFeatureListC& list) {
    pageMemC<mzComStringC> texts;
    list.getAll(texts);
    std::vector<std::u16string> out;
    out.reserve(static_cast<size_t>(texts.count()));
    for (int64_t i = 0; i < texts.count(); ++i)
        out.push_back(texts[i].toStdWString());
    return out;
}

// Stores the names as the list's new content as a whole. Callers pass the edited copy they got
// from ReadList, so names they did not touch go back in their old order.
void WriteList(const m3dPartDetailLevelExcludeFeatureListC& list, const std::vector<std::u16string>& names) {
    pageMemC<mzComStringC> texts;
    for (const std::u16string& n : names)
        texts.push(mzComStringC(n.c_str(), static_cast<int32_t>(n.size())));
    list.setAll(texts);
}

} // namespace

void m3dPartDetailLevelC::replaceExcludedFeature(const mzComStringC& oldName,
                                                 const pageMemC<mzComStringC>& names) const {
    const std::u16string old = oldName.toStdWString();
    const m3dPartDetailLevelEntriesC entries = getEntries();
    for (int32_t i = 0; i < entries.elementCount(); ++i) {
        const m3dPartDetailLevelExcludeFeatureListC list = entries.element(i).getExcludeFeatureList();
        std::vector<std::u16string> values = ReadList(list);
        // The size stands for "not found". The search runs from the back so that the last
        // occurrence wins: in [A, B, A] with old name A, at becomes 2 and the first A stays.
        size_t at = values.size();
        for (size_t k = values.size(); k-- > 0;)
            if (values[k] == old) {
                at = k;
                break;
            }
        if (at == values.size()) continue;
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(at));
        std::vector<std::u16string> inserted;
        for (int64_t k = 0; k < names.count(); ++k)
            inserted.push_back(names[k].toStdWString());
        // Inserting at the index just vacated keeps the order of the neighbours: replacing B by X
        // and Y turns [A, B, C] into [A, X, Y, C].
        values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
        WriteList(list, values);
    }
}

void m3dPartDetailLevelC::renameExcludedFeatures(const pageMemC<mzComStringC>& oldNames,
                                                 const pageMemC<mzComStringC>& newNames) const {
    // emplace keeps the first pair when an old name comes twice, and the loop stops at the shorter
    // of the two lists, so a name without a partner is ignored.
    std::unordered_map<std::u16string, std::u16string> renames;
    for (int64_t k = 0; k < oldNames.count() && k < newNames.count(); ++k)
        renames.emplace(oldNames[k].toStdWString(), newNames[k].toStdWString());
    if (renames.empty()) return;
    const m3dPartDetailLevelEntriesC entries = getEntries();
    for (int32_t i = 0; i < entries.elementCount(); ++i) {
        const m3dPartDetailLevelExcludeFeatureListC list = entries.element(i).getExcludeFeatureList();
        std::vector<std::u16string> values = ReadList(list);
        // The last occurrence of each renamed name, in the list as it was.
        std::unordered_map<std::u16string, size_t> last;
        for (size_t k = 0; k < values.size(); ++k)
            if (renames.count(values[k])) last[values[k]] = k;
        if (last.empty()) continue;
        // The indexes were taken before any value changed, and assigning moves no element. Two
        // names can therefore be exchanged: with A to B and B to A, [A, B] becomes [B, A].
        for (const auto& [name, k] : last)
            values[k] = renames.at(name);
        WriteList(list, values);
    }
}

void m3dPartDetailLevelEntriesC::removeAll() const {
    // The loop takes index 0 again and again instead of counting up, because unlinking an entry
    // moves the following ones down.
    while (count() > 0) {
        m3dPartDetailLevelEntryC entry = getEntry(0);
        entry.unlink(1);
        entry.reset();
    }
}

m3dPartDetailLevelEntryC m3dPartDetailLevelC::findEntry(const mzComStringC& levelName) const {
    const m3dPartDetailLevelEntriesC entries = getEntries();
    for (int32_t i = 0; i < entries.count(); ++i) {
        const m3dPartDetailLevelEntryC entry = entries.getEntry(i);
        if (entry.getNameValue() == levelName) return entry;
    }
    return m3dPartDetailLevelEntryC();
}

pageMemC<mzComStringC> m3dPartDetailLevelC::getEntryNames() const {
    pageMemC<mzComStringC> names;
    const m3dPartDetailLevelEntriesC entries = getEntries();
    for (int32_t i = 0; i < entries.count(); ++i)
        names.push(entries.getEntry(i).getNameValue());
    return names;
}

int32_t m3dPartDetailLevelC::isFeatureExcluded(const mzComStringC& levelName,
                                               const mzComStringC& featureName) const {
    const m3dPartDetailLevelEntriesC entries = getEntries();
    for (int32_t i = 0; i < entries.count(); ++i) {
        const m3dPartDetailLevelEntryC entry = entries.getEntry(i);
        // An entry of the right name that lacks the feature does not end the search, since a later
        // entry may have the same name.
        if (entry.getNameValue() == levelName && entry.getExcludeFeatureList().indexOf(featureName) >= 0)
            return 1;
    }
    return 0;
}
