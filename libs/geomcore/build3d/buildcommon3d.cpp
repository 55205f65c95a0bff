#include "libs/geomcore/build3d/buildcommon3d.h"

#include "libs/geomcore/errors.h"
#include "libs/geomcore/helpers.h"
#include "libs/meta/auxiliary/objnames.h"

metaTreePtrT commandNodeOf(metaTreePtrT content) {
    if (!content) return nullptr;
    return metaObjectC(content, 0).getParent();
}

ugPartC& partContextOf(void* data) {
    if (!data) throw errorC(mzComStringC("The command runs outside a part."));
    return *static_cast<ugPartC*>(data);
}

bool settingFlag(const mDocumentCreationOptionSettingsC& settings, const char* name) {
    return settingInt(settings, name, 0) != 0;
}

int32_t settingInt(const mDocumentCreationOptionSettingsC& settings, const char* name, int32_t def) {
    return settings.getSetting(mzComStringC(name), 0).getIntValue(def);
}

mzComStringC settingText(const mDocumentCreationOptionSettingsC& settings, const char* name) {
    return settings.getSetting(mzComStringC(name), 0).getValue();
}

mDocumentCreationOptionSettingsC partSettings(const ugPartC& part) {
    return getCreationOptions(metaObjectC(part.getNode(), 0)).getSettings();
}

mzComStringC partDocumentName(const ugPartC& part) {
    return getNameLimited(part, -1);
}
