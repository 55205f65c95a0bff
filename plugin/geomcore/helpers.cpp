/*
 * Converts texts and paths, reads creation settings and fires document events for the builders.
 * Settings come from a document's node through getCreationOptions and are read with settingText,
 * settingInt and settingFlag. An event's script code is itself such a setting: fireCreationEvent
 * runs it, and fireDocumentEvent turns a false answer into an exception. The one state kept
 * between calls is the list of postponed document changes, which commands add to and which is
 * later run or dropped as a whole.
 */
#include "plugin/geomcore/helpers.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/nxopen/wcs.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/TviaCadSystem/TviaCadSystem.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/auxiliary/objnames.h"

#include <filesystem>
#include <string>
#include <vector>

NXOpen::NXString Str2NXStr(const mzComStringC& text) {
    return NXOpen::NXString(text.toUtf8());
}

// Asks for the UTF-8 form explicitly, because fromUtf8 would misread bytes in the locale's
// encoding.
mzComStringC NXStr2Str(const NXOpen::NXString& text) {
    return mzComStringC::fromUtf8(text.GetUTF8Text());
}

mzComStringC utf8ToComString(const char* text) {
    return mzComStringC::fromUtf8(text);
}

mzComStringC zTR(const char* text) {
    // The domain is made anew each time: a string outlives neither the string service that made it
    // nor the core module, which may change while the plug-in runs.
    return mzComStringC::fromUtf8(text).translated(mzComStringC::fromUtf8(moduleTranslationDomain()));
}

mzComStringC formatErrorText(const mzComStringC& message, const char* file, unsigned line) {
    mzComStringC text = zTR("Fehler in ");
    text += mzComStringC::fromUtf8(file ? file : "");
    text += " ,";
    text += zTR("Zeile ");
    text += mzComStringC::number(static_cast<int64_t>(line), 10);
    text += ":\n";
    text += message;
    text += "\n";
    return text;
}

mDocumentCreationOptionsC getCreationOptions(const metaObjectC& document) {
    return mDocumentCreationOptionsC(document.getChild("CREAOPTS"), 0);
}

double designUnitBase(const metaObjectC& document) {
    // hasChild comes before getChild, which can append a missing member, so that the search leaves
    // the document unchanged. Preferences without a DESIGNUNITBASE do not end the search: with an
    // empty PARTPREFS and an ASMPREFS that holds 25.4, the result is 25.4.
    for (const char* prefsTag : {"PARTPREFS", "ASMPREFS", "DRAWINGPREFS", "FIGUREPREFS", "PDOCPREFS"}) {
        if (!document.hasChild(prefsTag)) continue;
        const metaObjectC prefs(document.getChild(prefsTag), 0);
        if (prefs.hasChild("DESIGNUNITBASE"))
            return metaObjDoubleC(prefs.getChild("DESIGNUNITBASE"), 0).getValue();
    }
    return metaObjDoubleC(document.getChild("DESIGNUNITBASE"), 0).getValue();
}

bool fireCreationEvent(const mzComStringC& code, metaTreePtrT node, tag_t, mzComPtrT<mzIException>& holder) {
    const mzIDispatchC system;
    mzComVariantC result;
    const mzComVariantC nothing(static_cast<mzIUnknown*>(nullptr));
    // The callback empties its exception slot first; without code nothing runs, and the caller's
    // holder stays as it was.
    mzComPtrT<mzIException> raised;
    const bool answer = TviaCadXchg::executeCallback(code, node, system, result, nothing, raised);
    // Assigned even when nothing was raised, so that an exception left in the holder by an earlier
    // event is cleared once code has run.
    if (code.length() > 0) holder = raised;
    return answer;
}

metaTreePtrT commandNodeOf(metaTreePtrT content) {
    if (!content) return nullptr;
    return metaObjectC(content, 0).getParent();
}

void* partContextData(void* data) {
    if (!data) throw errorC(mzComStringC("The command runs outside a part."));
    return data;
}

namespace {
// One list for the whole process, made at first use; it is reached through this function alone.
std::vector<std::function<void()>>& AfterCurrentNode() {
    static std::vector<std::function<void()>> pending;
    return pending;
}
} // namespace

void afterCurrentNode(std::function<void()> change) {
    AfterCurrentNode().push_back(std::move(change));
}

bool runAfterCurrentNode() {
    // The list is swapped out before it runs. A change that postpones another one then adds to the
    // emptied shared list, which leaves this loop's iterators valid, and the new change waits for
    // the next call. The result tells whether this batch held anything.
    std::vector<std::function<void()>> pending;
    pending.swap(AfterCurrentNode());
    for (const auto& change : pending)
        change();
    return !pending.empty();
}

void dropAfterCurrentNode() {
    AfterCurrentNode().clear();
}

bool settingFlag(const mDocumentCreationOptionSettingsC& settings, const char* name) {
    // Any value but 0 switches the flag on, negative ones included.
    return settingInt(settings, name, 0) != 0;
}

int32_t settingInt(const mDocumentCreationOptionSettingsC& settings, const char* name, int32_t def) {
    return settings.getSetting(mzComStringC(name), 0).getIntValue(def);
}

mzComStringC settingText(const mDocumentCreationOptionSettingsC& settings, const char* name) {
    return settings.getSetting(mzComStringC(name), 0).getValue();
}

mDocumentCreationOptionSettingsC partSettings(const m3dPartC& part) {
    return getCreationOptions(metaObjectC(part.getNode(), 0)).getSettings();
}

mzComStringC partDocumentName(const m3dPartC& part) {
    return getNameLimited(part, -1);
}

mzComStringC joinPath(const mzComStringC& folder, const mzComStringC& name) {
    // Only the folder's end decides about the separator: "D:/parts" and "a.prt" give
    // "D:/parts/a.prt", while "D:/parts/" is used as it stands. A backslash at the end counts as a
    // separator too.
    if (folder.length() == 0) return name;
    if (folder.endsWith('/') || folder.endsWith('\\')) return folder + name;
    return folder + "/" + name;
}

mzComStringC normalisePath(const mzComStringC& path) {
    if (path.length() == 0) return path;
    std::string text = std::filesystem::path(path.toUtf8()).lexically_normal().string();
    // lexically_normal keeps a separator at the end: with '/' as separator, "/a/./b/../c/" becomes
    // "/a/c/" and this loop makes it "/a/c". The size test keeps the root "/" from becoming empty.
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

std::set<tag_t> loadedParts() {
    std::set<tag_t> tags;
    for (NXOpen::BasePart* part : NXOpen::Session::GetSession()->Parts()->ToArray())
        if (part) tags.insert(part->Tag());
    return tags;
}

mzComStringC workPartPath() {
    NXOpen::Part* work = NXOpen::Session::GetSession()->Parts()->Work();
    return work ? NXStr2Str(work->FullPath()) : mzComStringC();
}

void fireDocumentEvent(const char* event, const mDocumentCreationOptionSettingsC& settings, metaTreePtrT node,
                       tag_t part, stopTextTranslatorT translate, const char* file, unsigned line) {
    mzComPtrT<mzIException> holder;
    if (fireCreationEvent(settingText(settings, event), node, part, holder)) return;
    TVIA_TRACE("geomcore", kTraceLevelInfo, mzComStringC(event) + " failed");
    // The smart pointer itself is thrown, so a handler has to catch mzComPtrT<mzIException>.
    if (holder) throw holder;
    // The event's name is part of the text that is looked up, so each event needs its own
    // catalogue entry, such as "Stop in DocOnSave. Datei: %1". The path goes in after translation,
    // since a text that already held it would match no entry.
    mzComStringC text = translate((std::string("Stop in ") + event + ". Datei: %1").c_str());
    text.replace(mzComStringC("%1"), workPartPath());
    throw errorC(formatErrorText(text, file, line));
}

void announceToScriptingRoot(const mzComStringC& partName) {
    mzComPtrT<mzIUnknown> root;
    // A missing root is no error, and the outcome of the call below is not looked at: the
    // announcement never stops a build.
    if (getRunningObjectByName("iface.rivu", mzIDispatch::iid(), 0, root, 0) != mzStatusOk || !root) return;
    const mzIDispatchC dispatch(mzComPtrT<mzIDispatch>::queryFrom(root.get()));
    if (dispatch) TviaCadXchg::dispatchInvoke(dispatch, mzComStringC("GetDocumentByName"), partName);
}
