/*
 * Small helpers through which node commands reach their node, their part and its creation options,
 * and put paths into shape. The setting readers build on one another: partSettings fetches the
 * settings of a part, settingInt and settingText read one entry, and settingFlag compares
 * settingInt with 0.
 */
#include "libs/geomcore/build3d/buildcommon3d.h"

#include "libs/geomcore/errors.h"
#include "libs/geomcore/helpers.h"

#include "libs/TviaCore/TviaCadSystem/TviaCadSystem.h"
#include "libs/meta/auxiliary/objnames.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/nxopen/wcs.h"

#include <filesystem>
#include <string>

metaTreePtrT commandNodeOf(metaTreePtrT content) {
    if (!content) return nullptr;
    return metaObjectC(content, 0).getParent();
}

ugPartC& partContextOf(void* data) {
    if (!data) throw errorC(mzComStringC("The command runs outside a part."));
    // The cast cannot check the type, so whoever passes data has to hand over a pointer to a
    // ugPartC.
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

mzComStringC joinPath(const mzComStringC& folder, const mzComStringC& name) {
    if (folder.length() == 0) return name;
    // Both kinds of separator count, so "C:\parts\" keeps its own, while "C:/parts" and "a.prt"
    // become "C:/parts/a.prt".
    if (folder.endsWith('/') || folder.endsWith('\\')) return folder + name;
    return folder + "/" + name;
}

mzComStringC normalisePath(const mzComStringC& path) {
    if (path.length() == 0) return path;
    std::string text = std::filesystem::path(path.toUtf8()).lexically_normal().string();
    // Normalising keeps a separator at the end: "a/b/../c/" becomes "a/c/" and only here "a/c".
    // The size check preserves the root "/". The work is purely textual, so symbolic links are not
    // resolved.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return mzComStringC::fromUtf8(text.c_str());
}

mzComStringC expandEnvironment(const mzComStringC& text) {
    if (text.length() == 0) return text;
    const mzComStringC expanded = TviaCadSystem::resolveEnvironment(text);
    return expanded.length() > 0 ? expanded : text;
}

void resetWorkPartWcs() {
    NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
    if (work) work->WCS()->SetOriginAndMatrix(NXOpen::Point3d(0, 0, 0), NXOpen::Matrix3x3());
}
