/*
 * Turns the layer records of the creation options into UF layer calls on the work part. The shared
 * reader parses the settings afresh for the scope object, the category creation and the status
 * setting, so these keep no common state. The scope object looks up a type's layer, notes the
 * current work layer and the target's status, and then switches; its cleanup undoes this in a
 * fixed order. In its members -1 stands for "nothing noted yet", and both the switch and the
 * cleanup decide by that value.
 */
#include "plugin/geomcore/cdlklib/uglayer.h"

#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_layer.h"
#include "platform/nxopen/uf_ui.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kTraceFile[] = "uglayer";
#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

// Each takeToken call eats the front of value, so the order of the calls is the order of the
// fields. "plane:12:2:A,B" gives type "plane", layer 12, status 2 and the categories A and B.
layerSettingS ParseLayerSetting(mzComStringC value) {
    layerSettingS record;
    const mzComStringC separator(":");
    record.typeName = value.takeToken(separator);
    record.layerNumber = value.takeToken(separator).toInt();
    record.layerStatus = value.takeToken(separator).toInt();
    mzComStringC categories = value.takeToken(separator);
    // Runs until the list is used up; empty pieces are dropped, so "A,,B" yields two categories.
    while (categories.length() > 0) {
        const mzComStringC category = categories.takeToken(mzComStringC(","));
        if (category.length() > 0) record.categories.push(category);
    }
    return record;
}

// The layer of the type: the first record naming it, else the last "default" one before it; -1.
int LayerOfType(const pageMemC<layerSettingS>& settings, const mzComStringC& typeName) {
    // Only the asked name is lowered; a record's type name is compared as it was written.
    mzComStringC lowered = typeName;
    lowered.makeLower();
    int fallback = -1;
    for (int64_t i = 0; i < settings.count(); ++i) {
        const layerSettingS& record = settings.at(i);
        // With the records "default:5" and "plane:12", "Plane" gives 12 and "edge" gives 5. A
        // matching record with layer -1 does not end the search, so a later match or the default
        // can still answer.
        if (record.typeName == lowered && record.layerNumber != -1) return record.layerNumber;
        if (record.typeName == mzComStringC("default")) fallback = record.layerNumber;
    }
    return fallback;
}

void CopyField(char* field, size_t size, const mzComStringC& text) {
    const std::string utf8 = Str2NXStr(text).GetUTF8Text();
    // strncpy writes no terminator when the text fills the space, hence the explicit zero at the
    // end. The size counts UTF-8 bytes, not characters, and must be at least 1.
    std::strncpy(field, utf8.c_str(), size - 1);
    field[size - 1] = '\0';
}

} // namespace

void readLayerSettings(mDocumentCreationOptionSettingsC& settings, pageMemC<layerSettingS>& out) {
    // Records are appended to out; what it already holds stays in front and takes part in later
    // lookups.
    const pageMemC<mzComStringC> keys = settings.getKeysWithPrefix(mzComStringC("layer").toUpper());
    for (int64_t i = 0; i < keys.count(); ++i)
        out.push(ParseLayerSetting(settings.getSetting(keys.at(i), 0).getValue()));
}

ugSaveLayerC::ugSaveLayerC(const mzComStringC& typeName, mDocumentCreationOptionSettingsC& settings) {
    // The records must be in settings_ before the switch, which looks the type up there.
    readLayerSettings(settings, settings_);
    setWorkLayerForType(typeName);
}

ugSaveLayerC::~ugSaveLayerC() {
    // After an explicit cleanUp that restored both layers, m_orgWorkLayer is -1 again and this
    // second run makes no layer call.
    cleanUp();
}

// The calls are written as the trace shows them, spacing included.
// clang-format off
int ugSaveLayerC::setWorkLayerForType(const mzComStringC& typeName) {
    bool failed = false;
    // Asked only while nothing is noted, so a second call for another type still returns to the
    // work layer from before the scope.
    if (m_orgWorkLayer == -1) failed |= UF_CALL(UF_LAYER_ask_work_layer( &m_orgWorkLayer )) != 0;
    const int objectLayerNumber = LayerOfType(settings_, typeName);
    if (objectLayerNumber == -1) return failed ? 0 : 1;
    // The status has to be read before the switch; afterwards it would be that of the work layer
    // and the earlier one would be lost.
    failed |= UF_CALL(UF_LAYER_ask_status (objectLayerNumber, &m_newWorkLayersPrevStatus)) != 0;
    failed |= UF_CALL_FLAG_TEXT(UF_LAYER_set_status(objectLayerNumber, 1 ),
                                "UF_LAYER_set_status(objectLayerNumber, UF_LAYER_WORK_LAYER )", 1) != 0;
    m_workLayer = objectLayerNumber;
    return failed ? 0 : 1;
}

int ugSaveLayerC::cleanUp() {
    if (UF_ASSEM_ask_work_part() == 0) return 0;
    if (m_orgWorkLayer == -1) return 1;
    // NX has exactly one work layer, so the original one must take over before the type's layer
    // can get its old status back. With work layer 1 and type layer 12 at status 2, the calls set
    // layer 1 to 1 and then layer 12 to 2.
    int ret = UF_CALL_FLAG_TEXT(UF_LAYER_set_status( m_orgWorkLayer, 1 ),
                                "UF_LAYER_set_status( m_orgWorkLayer, UF_LAYER_WORK_LAYER )", 1);
    if (ret == 0 && m_workLayer >= 0 && m_newWorkLayersPrevStatus >= 0) {
        ret = UF_CALL(UF_LAYER_set_status( m_workLayer, m_newWorkLayersPrevStatus ));
        m_workLayer = m_orgWorkLayer;
        // Marks the restore as done, whatever the second call returned, so a later switch notes
        // the work layer anew.
        m_orgWorkLayer = -1;
    }
    if (ret == 0) return 1;
    // The failure goes where the other reports go, not to a console NX does not show.
    char errorMsg[133] = {};
    UF_CALL(UF_get_fail_message( ret, errorMsg ));
    const mzComStringC text = mzComStringC("Restore worklayer: ") + mzComStringC::fromUtf8(errorMsg);
    TRACE(kTraceLevelError, text);
    if (UF_UI_open_listing_window() == 0) UF_UI_write_listing_window((text.toUtf8() + "\n").c_str());
    return 0;
}

// clang-format on

void createLayerCategory(mDocumentCreationOptionSettingsC& settings) {
    const mzComStringC defaultName = settings.getSetting(mzComStringC("defaultCategoryName"), 0).getValue();
    pageMemC<layerSettingS> records;
    readLayerSettings(settings, records);
    std::vector<std::u16string> names;
    auto wide = [](const mzComStringC& s) { return s.toStdWString(); };
    if (defaultName.length() > 0) names.push_back(wide(defaultName));
    for (int64_t i = 0; i < records.count(); ++i)
        for (int64_t j = 0; j < records.at(i).categories.count(); ++j)
            names.push_back(wide(records.at(i).categories.at(j)));
    if (names.empty()) return;
    // std::unique drops only neighbouring duplicates, so the sort must come first; a category
    // named by several records is then handled once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::u16string& n : names) {
        const mzComStringC name = mzComStringC::fromWCharArray(n.c_str(), static_cast<int32_t>(n.size()));
        UF_LAYER_category_info_t categoryInfo{};
        CopyField(categoryInfo.name, sizeof categoryInfo.name, name);
        CopyField(categoryInfo.descr, sizeof categoryInfo.descr, name);
        for (int64_t i = 0; i < records.count(); ++i) {
            const layerSettingS& record = records.at(i);
            // For the default category this is true at once, the search below is skipped, and the
            // record's layer joins without being listed under that name.
            bool belongs = name == defaultName;
            for (int64_t j = 0; j < record.categories.count() && !belongs; ++j)
                belongs = record.categories.at(j) == name;
            // The mask counts from 0 and layers from 1, so layer 12 sets element 11; the range
            // test keeps the index inside the array.
            if (belongs && record.typeName.length() > 0 && record.layerNumber >= 1 &&
                record.layerNumber <= UF_LAYER_MAX_LAYER)
                categoryInfo.layer_mask[record.layerNumber - 1] = true;
        }
        tag_t categoryTag = 0;
        // The lookup uses the shortened name from categoryInfo, the same text a creation would
        // store. A tag that stays 0 means there is no such category yet.
        UF_CALL(UF_LAYER_ask_category_tag(categoryInfo.name, &categoryTag));
        // clang-format off
        if (categoryTag == 0) UF_CALL(UF_LAYER_create_category( &categoryInfo, &categoryTag ));
        // clang-format on
    }
}

void setLayerStatus(mDocumentCreationOptionSettingsC& settings) {
    pageMemC<layerSettingS> records;
    readLayerSettings(settings, records);
    // Records are applied in settings order, so of two records for one layer the later is applied
    // last. Status 1 makes a layer the work layer.
    for (int64_t i = 0; i < records.count(); ++i) {
        const layerSettingS& actLayer = records.at(i);
        const int ugLayerStatus = actLayer.layerStatus;
        if (ugLayerStatus < 1 || ugLayerStatus > 4) continue;
        // clang-format off
        UF_CALL(UF_LAYER_set_status( actLayer.layerNumber, ugLayerStatus ));
        // clang-format on
    }
}
